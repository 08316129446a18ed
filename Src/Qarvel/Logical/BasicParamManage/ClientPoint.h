#pragma once
// A map point: x, y and heading th; th -1000 means no heading.

struct _CLIENT_POINT
{
    int x = 0;
    int y = 0;
    int th = -1000;
};
