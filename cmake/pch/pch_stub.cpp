// Owns a precompiled header that other targets of the same kind reuse.
int main()
{
    return 0;
}
