// 栖木工坊 拆卷宝: splits a large text file into numbered part files.
#include <windows.h>

#include "shell/application.hpp"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    cjb::shell::run_program(instance);
}
