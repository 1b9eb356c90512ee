/* A program without a window that does nothing: the start and end that
 * every windowless program (the link handler among them) pays under Wine,
 * against which a bench measures what such a program's own work adds. */
int wmain(void)
{
    return 0;
}
