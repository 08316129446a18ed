qarvel_add_bench(recorder QarvelCore)
