# The run ./demo.sh shows (bench/run times the same one), for scripts that
# source this file:
#
#   demo_run BIN ROOT OUT [OPTIONS...]
#
# flies two hours of ROOT/Scenarios/Mission.scn with vessel-host BIN and the
# pilot's keys of ROOT/Scenarios/Mission.keys into the output folder OUT,
# drawing the displays at the moments that matter, recording the telemetry
# every 10 s with its plots, and writing the report page; OPTIONS are more
# vessel-host options.  The displays: the countdown (60 s), the aiming
# view's reticle (305 s), the battery in the eclipse (3600 s), the station
# waiting while the transfer is held (4600 s), the transfer under way and
# the station acquiring it (5050 s).
demo_run() {
  local bin=$1 root=$2 out=$3
  shift 3
  "$bin" "$root/Scenarios/Mission.scn" --root "$root" \
    --time 7200 --keys "$root/Scenarios/Mission.keys" \
    --hud 60 --hud 305 --hud 3600 --hud 4600@Outpost --hud 5050 --hud 5050@Outpost \
    --sample 10 --plot --report --out "$out" "$@"
}
