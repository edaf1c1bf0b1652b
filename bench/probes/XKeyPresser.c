/* XKeyPresser DISPLAY KEYSYM INTERVAL_MS MAX_KEYS
 * Presses and releases KEYSYM through XTEST every INTERVAL_MS until MAX_KEYS were pressed or SIGTERM
 * arrives, then prints each press's CLOCK_MONOTONIC time in seconds, one a line. The time is taken
 * just before the key goes to the X server.
 *
 * X11 reports an auto-repeat as a release and a press with the same timestamp (milliseconds), and the
 * client hands such repeats to the log as caret keys. So a press never goes out in the millisecond
 * of the release before it: the server has taken each release (XSync) at least kGap before the next
 * press, and a press that fell behind its grid skips the slots it missed instead of catching up in a
 * burst. */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static volatile sig_atomic_t stop;

static const double kGap = 0.002;

static void on_term(int sig)
{
    (void)sig;
    stop = 1;
}

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: XKeyPresser DISPLAY KEYSYM INTERVAL_MS MAX_KEYS\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(argv[1]);
    if (!dpy) {
        fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    const KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(argv[2]));
    const double interval = atof(argv[3]) / 1000.0;
    const long max_keys = atol(argv[4]);
    double* sent = calloc((size_t)max_keys + 1, sizeof(double));
    struct sigaction action = {0};
    action.sa_handler = on_term;
    sigaction(SIGTERM, &action, NULL);
    sigaction(SIGINT, &action, NULL);

    long count = 0;
    double next = now();
    while (!stop && count < max_keys) {
        sent[count++] = now();
        XTestFakeKeyEvent(dpy, code, True, 0);
        XTestFakeKeyEvent(dpy, code, False, 0);
        XSync(dpy, False);
        const double released = now();
        next += interval;
        /* Presses keep to their grid; one that is late does not push the others back, and the slots
         * it missed are skipped. */
        while (next < released + kGap)
            next += interval;
        for (double left = next - now(); left > 0 && !stop; left = next - now()) {
            struct timespec pause = {(time_t)left, (long)((left - (double)(time_t)left) * 1e9)};
            nanosleep(&pause, NULL);
        }
    }
    for (long i = 0; i < count; ++i)
        printf("%.6f\n", sent[i]);
    XCloseDisplay(dpy);
    return 0;
}
