// Shows the application's error box for a message, as an event handler's error
// would: the reference picture that the print test compares the program's box with.
// Usage: show_error_box MESSAGE

#include <cstdio>

#include "ui/print_window.h"
#include "ui/vcl.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: show_error_box MESSAGE\n");
        return 2;
    }
    const EPrinter error(argv[1]);
    TApplication application(argc, argv);
    application.ShowException(error);
    return 0;
}
