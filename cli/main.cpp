// vurizazo-cli: hands over to the command line (cli/command_line.h).

#include "cli/command_line.h"

int main(int argc, char* argv[]) {
    return cli::Run(argc, argv);
}
