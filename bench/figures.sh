# Small helpers of the benches' figures. Sourced.

now_ns() { date +%s%N; }
# $1 / $2 to two places; 0 where $2 is 0.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", b ? a / b : 0}'; }
# The median of the numbers on standard input, one a line (the upper of the middle two).
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
# The benches' --load: both cores kept busy by two other processes until the bench ends.
keep_both_cores_busy() {
  for _ in 1 2; do
    bash -c 'while :; do :; done' &
    cleanup_pids+=($!)
  done
}
