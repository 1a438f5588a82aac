// Whether this build holds the project's own run-time checks: CJB_CHECKS is
// 1 in the variants of the libraries that the tests and fuzz targets link,
// 0 in those of the program and the developers' tools, and set by the
// library a target links (cmake/checks.cmake). A file whose code differs
// with the checks includes this, and tests them with `#if CJB_CHECKS`.
#pragma once

#ifndef CJB_CHECKS
#error \
    "CJB_CHECKS is unset: link a variant of the library that holds this code (cmake/checks.cmake)"
#endif
