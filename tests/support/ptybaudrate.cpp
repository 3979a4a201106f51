// The line rate of a terminal in bits per second, rates outside the classic table included: the
// kernel's termios2 holds it, and its header cannot share a unit with <termios.h>.
#include <asm/termbits.h>
#include <sys/ioctl.h>

int velto_pty_baud_rate(int fd)
{
    struct termios2 settings;
    if (ioctl(fd, TCGETS2, &settings) != 0)
        return -1;
    return int(settings.c_ospeed);
}
