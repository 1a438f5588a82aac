// 栖木工坊 拆卷宝: splits a large text file into numbered part files.
#include <windows.h>

#include "shell/application.hpp"
#include "shell/incoming_paths.hpp"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // Read before anything changes the current folder, against which a
    // relative path given here is meant.
    cjb::shell::run_program(instance, cjb::shell::path_given_at_start(GetCommandLineW()));
}
