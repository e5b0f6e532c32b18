// Prints a labelled position through the installed headers and libraries.
#include <astro/koord.h>
#include <iostream>

int main()
{
    Astro::radec pos(1.0, 0.5);
    std::cout << pos.names()[1].Text() << '\n';
    return pos.names()[3].Text()[0] == 'h' ? 0 : 1;
}
