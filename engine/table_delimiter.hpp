// Inside the engine: the delimiter of a table's fields, for the split
// methods' table mode: whichever of TAB, comma, semicolon and vertical bar
// the header holds most often (ties to the earlier of these four), or none
// when it holds none of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/line_search.hpp"

namespace cjb {

// The delimiter of a table's fields; none when its header holds none of them.
enum class Delimiter : char { none = '\0', tab = '\t', comma = ',', semicolon = ';', bar = '|' };

// Counts the candidates for the delimiter over a header given in pieces of
// whole units, and chooses one.
template <UnitLayout kLayout>
class DelimiterCount {
public:
    // Counts each candidate by the line search, a few dozen at a time, so
    // that a header of any length is counted at the search's speed.
    void count(const char* from, const char* to) {
        constexpr char kCandidates[] = {'\t', ',', ';', '|'};
        constexpr std::size_t kBatch = 64;
        const char* hits[kBatch];
        for (std::size_t i = 0; i < 4; ++i) {
            for (const char* p = from; p < to;) {
                const std::size_t found = find_units<kLayout>(p, to, kCandidates[i], hits, kBatch);
                counts_[i] += found;
                if (found < kBatch) break;
                p = hits[kBatch - 1] + sizeof(SearchUnit<kLayout>);
            }
        }
    }

    // Counts the unit at `unit`, when it is one of them.
    void count_unit(const char* unit) {
        const auto value = line_search_detail::unit_at<kLayout>(unit);
        counts_[0] += value == SearchUnit<kLayout>('\t');
        counts_[1] += value == SearchUnit<kLayout>(',');
        counts_[2] += value == SearchUnit<kLayout>(';');
        counts_[3] += value == SearchUnit<kLayout>('|');
    }

    // The most frequent of them, the earliest of a tie; none for none.
    Delimiter chosen() const {
        constexpr Delimiter kOrder[] = {Delimiter::tab, Delimiter::comma, Delimiter::semicolon,
                                        Delimiter::bar};
        Delimiter best = Delimiter::none;
        std::uint64_t most = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            if (counts_[i] > most) {
                most = counts_[i];
                best = kOrder[i];
            }
        }
        return best;
    }

private:
    std::uint64_t counts_[4] = {};
};

// The delimiter of a header held whole.
template <UnitLayout kLayout>
Delimiter delimiter_of(const char* from, const char* to) {
    DelimiterCount<kLayout> count;
    count.count(from, to);
    return count.chosen();
}
}  // namespace cjb
