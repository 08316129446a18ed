# The log's console read at once (a pipe, a pseudo-terminal): lines a second and CPU per line
# through the logger and its console's queue, beside log4cxx's own console writer and a plain
# write loop.
qarvel_add_bench(console Base)
