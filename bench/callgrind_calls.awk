# callgrind_calls.awk - the calls of chosen functions in callgrind's dump
# files (bench/run):
#
#   awk -v pat=REGEX -f bench/callgrind_calls.awk FILE...
#
# prints for each file one line "LABEL FUNCTION CALLS INCLUSIVE" per
# function called in it whose name, without its argument list, matches
# REGEX: the times it was called and the instructions of those calls with
# everything they called.  LABEL is the dump's (CALLGRIND_DUMP_STATS_AT).
#
# In the format, a function's name is given once with its number, "(12)
# Name(args)", and then by the number alone, "(12)", on "fn=" lines (the
# function whose costs follow) and "cfn=" lines (the function a call goes
# to); a "calls=COUNT ..." line follows a "cfn=" line, and the line after
# it holds the position and the inclusive cost of those calls.
function name(text,   id, rest) {
  id = text; sub(/\).*/, "", id); sub(/^\(/, "", id)
  rest = text
  if (sub(/^\([0-9]+\) /, "", rest)) names[id] = rest
  return names[id]
}
function flush(   f) {
  if (label == "") return
  for (f in calls) print label, f, calls[f], incl[f]
}
FNR == 1 { if (NR > 1) flush(); label = ""; split("", calls); split("", incl); split("", names); pending = 0 }
/^desc: Trigger: Client Request: / { label = $5; next }
/^fn=/ { name(substr($0, 4)); next }
/^cfn=/ { callee = name(substr($0, 5)); next }
/^calls=/ { pending = 1; count = substr($1, 7); next }
pending {
  pending = 0
  f = callee; sub(/\(.*/, "", f)
  if (f ~ pat) { calls[f] += count; incl[f] += $2 }
}
END { flush() }
