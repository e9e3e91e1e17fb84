// A weston module for the Wayland test: a seat with a keyboard, whose keys the
// test presses through a named pipe. A headless compositor has no input
// devices, and Wayland gives clients no way to send key events to each other,
// so the keys a user would type enter the compositor here and reach the focused
// window as real wl_keyboard events.
//
// Weston loads it with --modules=/path/to/vurizazo_weston_input.so. The pipe is
// the file VURIZAZO_WESTON_INPUT names in weston's environment; the module makes
// it. Each line written to it is one command:
//   key CODE 1|0    press or release the key of Linux input code CODE
//
// libweston 10 installs no header for its input entry points (they are for
// backends), so the few used here are declared below as libweston exports them.

extern "C" {
#include <libweston/libweston.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
void weston_seat_init(struct weston_seat* seat, struct weston_compositor* ec, const char* seat_name);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);
void notify_key(struct weston_seat* seat, const struct timespec* time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);
WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[]);
}

namespace {

struct TestInput {
    weston_seat seat{};
    int fd = -1;
    std::string pending;
};

void Run(TestInput& input, const std::string& line) {
    unsigned code = 0;
    unsigned pressed = 0;
    if (std::sscanf(line.c_str(), "key %u %u", &code, &pressed) != 2) {
        std::fprintf(stderr, "vurizazo test input: unknown command '%s'\n", line.c_str());
        return;
    }
    timespec now{};
    weston_compositor_get_time(&now);
    notify_key(&input.seat, &now, code, pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED,
               STATE_UPDATE_AUTOMATIC);
}

int OnReadable(int fd, uint32_t, void* data) {
    auto& input = *static_cast<TestInput*>(data);
    char buffer[256];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        input.pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = input.pending.find('\n')) != std::string::npos) {
            Run(input, input.pending.substr(0, end));
            input.pending.erase(0, end + 1);
        }
    }
    return 0;
}

}  // namespace

WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int*, char*[]) {
    const char* path = std::getenv("VURIZAZO_WESTON_INPUT");
    if (!path || !*path) {
        std::fprintf(stderr, "vurizazo test input: VURIZAZO_WESTON_INPUT names no pipe\n");
        return -1;
    }
    if (mkfifo(path, 0600) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "vurizazo test input: cannot make %s: %s\n", path, std::strerror(errno));
        return -1;
    }
    // Opened for writing too, so that the pipe never reports its end between
    // two writers.
    auto* input = new TestInput;
    input->fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (input->fd < 0) {
        std::fprintf(stderr, "vurizazo test input: cannot open %s: %s\n", path, std::strerror(errno));
        delete input;
        return -1;
    }
    weston_seat_init(&input->seat, compositor, "vurizazo-test");
    // The compositor's keymap (US unless weston.ini says otherwise).
    if (weston_seat_init_keyboard(&input->seat, nullptr) < 0) {
        std::fprintf(stderr, "vurizazo test input: no keyboard\n");
        return -1;
    }
    wl_event_loop* loop = wl_display_get_event_loop(compositor->wl_display);
    wl_event_loop_add_fd(loop, input->fd, WL_EVENT_READABLE, OnReadable, input);
    // The compositor lives until the test stops it; the seat lives as long.
    return 0;
}
