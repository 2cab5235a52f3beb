// Start-up as a user sees it: from the fork of a fresh process until its first full frame is on
// the X server. Runs the minimal program and the real one (or several builds of it, to compare them)
// in turn, the order turning between rounds, and prints each time with the medians, the minima and
// the median of the per-round ratios to the minimal program.
//
//   velkari_startup_probe ROUNDS MINIMAL PROGRAM [PROGRAM...]
//
// The screen is read back a few rows and columns at a time: the minimal program counts as shown
// when most of them differ from the empty screen, the real one when the graph's pale green covers
// a good part of them and its dotted grid shows (both are drawn into one picture before the first
// paint, so the first frame with them is the whole graph).
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct TScreen {
    xcb_connection_t *Connection;
    xcb_window_t Root;
    int Width, Height;
};

struct TStrip {
    int X, Y, W, H;
};

// The pixels of the sampled rows and columns, as 0xRRGGBB.
std::vector<std::uint32_t> Sample(const TScreen &s)
{
    std::vector<TStrip> strips;
    for (int k = 0; k < 12; ++k)
        strips.push_back({s.Width * (2 * k + 1) / 24, 0, 1, s.Height});
    for (int k = 0; k < 6; ++k)
        strips.push_back({0, s.Height * (2 * k + 1) / 12, s.Width, 1});
    std::vector<xcb_get_image_cookie_t> cookies;
    for (const TStrip &t : strips)
        cookies.push_back(xcb_get_image(s.Connection, XCB_IMAGE_FORMAT_Z_PIXMAP, s.Root, std::int16_t(t.X),
                                        std::int16_t(t.Y), std::uint16_t(t.W), std::uint16_t(t.H), ~0u));
    std::vector<std::uint32_t> pixels;
    for (const auto &cookie : cookies) {
        xcb_get_image_reply_t *reply = xcb_get_image_reply(s.Connection, cookie, nullptr);
        if (!reply)
            continue;
        const auto *data = reinterpret_cast<const std::uint32_t *>(xcb_get_image_data(reply));
        const int count = xcb_get_image_data_length(reply) / 4;
        for (int i = 0; i < count; ++i)
            pixels.push_back(data[i] & 0xFFFFFFu);
        std::free(reply);
    }
    return pixels;
}

double Share(const std::vector<std::uint32_t> &pixels, auto &&counts)
{
    return pixels.empty() ? 0 : double(std::count_if(pixels.begin(), pixels.end(), counts)) / double(pixels.size());
}

double Changed(const std::vector<std::uint32_t> &pixels, const std::vector<std::uint32_t> &empty)
{
    if (pixels.size() != empty.size())
        return 0;
    size_t changed = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        changed += pixels[i] != empty[i];
    return double(changed) / double(pixels.size());
}

bool GraphShown(const std::vector<std::uint32_t> &pixels)
{
    return Share(pixels, [](std::uint32_t p) { return p == 0xF0FFF0; }) > 0.3 &&
           Share(pixels, [](std::uint32_t p) { return p == 0xC0C0C0; }) > 0.001;
}

// Seconds from the fork until `shown` holds for the screen; -1 when it never does.
double TimeToFrame(const TScreen &screen, const std::string &program, bool real,
                   const std::vector<std::uint32_t> &empty)
{
    const auto t0 = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    double seconds = -1;
    while (Clock::now() - t0 < std::chrono::seconds(30)) {
        const std::vector<std::uint32_t> pixels = Sample(screen);
        if (real ? GraphShown(pixels) : Changed(pixels, empty) > 0.6) {
            seconds = std::chrono::duration<double>(Clock::now() - t0).count();
            break;
        }
        int status;
        if (waitpid(child, &status, WNOHANG) == child)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // leave the processor to the program
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    // The next run starts on an empty screen.
    while (Changed(Sample(screen), empty) > 0.05)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return seconds;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ROUNDS MINIMAL PROGRAM [PROGRAM...]\n", argv[0]);
        return 2;
    }
    const int rounds = std::max(1, std::atoi(argv[1]));
    TScreen screen{};
    screen.Connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(screen.Connection)) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    const xcb_screen_t *first = xcb_setup_roots_iterator(xcb_get_setup(screen.Connection)).data;
    screen.Root = first->root;
    screen.Width = first->width_in_pixels;
    screen.Height = first->height_in_pixels;
    const std::vector<std::uint32_t> empty = Sample(screen);

    // Program 0 is the minimal one.
    const int count = argc - 2;
    std::vector<std::vector<double>> times(count), ratios(count);
    for (int r = 0; r < rounds; ++r) {
        std::vector<double> t(count);
        for (int turn = 0; turn < count; ++turn) {
            const int k = (turn + r) % count; // each starts a round in turn
            t[k] = TimeToFrame(screen, argv[2 + k], k > 0, empty);
            if (t[k] < 0) {
                std::fprintf(stderr, "%s: no frame within 30 s\n", argv[2 + k]);
                return 1;
            }
            times[k].push_back(t[k]);
        }
        std::printf("round %2d: minimal %.1f ms", r + 1, t[0] * 1e3);
        for (int k = 1; k < count; ++k) {
            ratios[k].push_back(t[k] / t[0]);
            std::printf(", %s %.1f ms (%.2f)", count > 2 ? argv[2 + k] : "program", t[k] * 1e3, t[k] / t[0]);
        }
        std::printf("\n");
    }
    std::printf("\n| start-up to the first frame on the X server | median | minimum | ratio to the minimal program, "
                "median of the %d rounds |\n|---|---:|---:|---:|\n",
                rounds);
    for (int k = 0; k < count; ++k) {
        const std::string name = k == 0      ? "minimal Qt Widgets program (one label)"
                                 : count > 2 ? std::string("Velkari, ") + argv[2 + k]
                                             : "Velkari";
        std::printf("| %s | %.1f ms | %.1f ms | ", name.c_str(), Median(times[k]) * 1e3,
                    *std::min_element(times[k].begin(), times[k].end()) * 1e3);
        if (k == 0)
            std::printf("1 |\n");
        else
            std::printf("%.2f |\n", Median(ratios[k]));
    }
    xcb_disconnect(screen.Connection);
    return 0;
}
