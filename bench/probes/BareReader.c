/* BareReader HOST PORT
 * The floor of the flood: reads the stream 64 KiB at a time and answers the line "#lag" with
 * "#end-lag", doing nothing else with the bytes. Ends when the server closes the connection. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: BareReader HOST PORT\n");
        return 2;
    }
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address = {0};
    address.sin_family = AF_INET;
    address.sin_port = htons((unsigned short)atoi(argv[2]));
    inet_pton(AF_INET, argv[1], &address.sin_addr);
    if (connect(fd, (struct sockaddr*)&address, sizeof address) != 0) {
        perror("connect");
        return 1;
    }
    static char buffer[65536 + 8];
    /* The last bytes of the chunk before, so a "\n#lag\n" across two reads is seen. */
    char carry[8] = "\n";
    size_t carried = 1;
    for (;;) {
        memcpy(buffer, carry, carried);
        const ssize_t got = read(fd, buffer + carried, 65536);
        if (got <= 0)
            break;
        const size_t size = carried + (size_t)got;
        if (memmem(buffer, size, "\n#lag\n", 6))
            if (write(fd, "#end-lag\n", 9) != 9)
                break;
        carried = size < 5 ? size : 5;
        memcpy(carry, buffer + size - carried, carried);
    }
    close(fd);
    return 0;
}
