/*
 * Hands the arguments, without the program name, to config_check::run.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/config-check/ConfigCheck.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return config_check::run(args, std::cout, std::cerr);
}
