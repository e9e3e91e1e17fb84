// The floor for vurizazo-cli's start-up: a C++ program that prints one line,
// built with the same compiler and flags.

#include <iostream>

int main() {
    std::cout << "Vurizazo" << '\n';
    return 0;
}
