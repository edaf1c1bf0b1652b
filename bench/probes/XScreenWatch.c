/* XScreenWatch DISPLAY RRGGBB MIN_PIXELS INTERVAL_MS TIMEOUT_MS [X Y W H]
 * Grabs the root window (or the rectangle given) every INTERVAL_MS until at least MIN_PIXELS pixels
 * have the colour RRGGBB (hex) -- or, for the colour "nonblack", any colour but black -- then prints
 * the CLOCK_MONOTONIC time of that grab and the bounding box of those pixels: "T X0 Y0 X1 Y1".
 * Exits 1 when the time runs out first. The grabs use shared memory, so one costs the X server
 * little more than a copy of the rectangle. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv)
{
    if (argc != 6 && argc != 10) {
        fprintf(stderr, "usage: XScreenWatch DISPLAY RRGGBB|nonblack MIN_PIXELS INTERVAL_MS TIMEOUT_MS [X Y W H]\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(argv[1]);
    if (!dpy) {
        fprintf(stderr, "cannot open %s\n", argv[1]);
        return 2;
    }
    const int nonblack = strcmp(argv[2], "nonblack") == 0;
    const unsigned long colour = nonblack ? 0 : strtoul(argv[2], NULL, 16);
    const long min_pixels = atol(argv[3]);
    const double interval = atof(argv[4]) / 1000.0;
    const double deadline = now() + atof(argv[5]) / 1000.0;
    const int screen = DefaultScreen(dpy);
    const Window root = RootWindow(dpy, screen);
    int x = 0, y = 0;
    unsigned w = (unsigned)DisplayWidth(dpy, screen), h = (unsigned)DisplayHeight(dpy, screen);
    if (argc == 10) {
        x = atoi(argv[6]);
        y = atoi(argv[7]);
        w = (unsigned)atoi(argv[8]);
        h = (unsigned)atoi(argv[9]);
    }

    XShmSegmentInfo shm;
    XImage* image = XShmCreateImage(dpy, DefaultVisual(dpy, screen), (unsigned)DefaultDepth(dpy, screen), ZPixmap, NULL,
                                    &shm, w, h);
    shm.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * image->height, IPC_CREAT | 0600);
    shm.shmaddr = image->data = shmat(shm.shmid, NULL, 0);
    shm.readOnly = False;
    XShmAttach(dpy, &shm);
    XSync(dpy, False);
    shmctl(shm.shmid, IPC_RMID, NULL);

    int found = 0;
    while (!found && now() < deadline) {
        const double grabbed = now();
        XShmGetImage(dpy, root, image, x, y, AllPlanes);
        long count = 0;
        int x0 = (int)w, y0 = (int)h, x1 = -1, y1 = -1;
        for (int row = 0; row < (int)h; ++row) {
            const unsigned* line = (const unsigned*)(image->data + (long)row * image->bytes_per_line);
            for (int col = 0; col < (int)w; ++col) {
                const unsigned long pixel = line[col] & 0xffffff;
                if (nonblack ? pixel == 0 : pixel != colour)
                    continue;
                ++count;
                if (col < x0)
                    x0 = col;
                if (col > x1)
                    x1 = col;
                if (row < y0)
                    y0 = row;
                if (row > y1)
                    y1 = row;
            }
        }
        if (count >= min_pixels) {
            printf("%.6f %d %d %d %d\n", grabbed, x + x0, y + y0, x + x1, y + y1);
            found = 1;
            break;
        }
        struct timespec pause = {0, (long)(interval * 1e9)};
        nanosleep(&pause, NULL);
    }
    XShmDetach(dpy, &shm);
    shmdt(shm.shmaddr);
    XCloseDisplay(dpy);
    return found ? 0 : 1;
}
