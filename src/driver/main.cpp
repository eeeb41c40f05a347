/*
 * Drops the program name and makes runMain's status the exit code.
 */
#include <string>
#include <vector>

#include "driver/Pellork.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return pellork::runMain(args);
}
