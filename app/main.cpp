// Start-up: the application object, the one window, the event loop.

#include "ui/unit10.h"

int main(int argc, char* argv[]) {
    return RunVurizazo(argc, argv);
}
