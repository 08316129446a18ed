qarvel_add_bench(krt_timer krt)
