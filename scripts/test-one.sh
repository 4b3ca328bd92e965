#!/usr/bin/env bash
# Builds and runs the tests that a GoogleTest filter selects, building only the test programs
# that hold them:
#   bash scripts/test-one.sh 'StageSessionTest.Demo*'
#   bash scripts/test-one.sh 'PerformerFrameKeys.*:PerformerAssets.*'
#   bash scripts/test-one.sh '*StageLayoutTest.*'     (parameterised: "Screens/StageLayoutTest.X/0")
#   PRESET=asan bash scripts/test-one.sh 'Mixer.*'     (the sanitizer build; see CMakePresets.json)
# The program is found from the test suite's name in tests/<program>/; a suite name with a
# wildcard builds every test program. Exits non-zero when nothing matches or a test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: bash scripts/test-one.sh FILTER   (a --gtest_filter, e.g. 'StageSessionTest.Demo*')" >&2
  exit 2
fi
filter=$1
preset=${PRESET:-dev}
case "$preset" in
  dev) dir=build ;;
  *) dir=build-$preset ;;
esac
programs=$(ls -d tests/*/ | xargs -n1 basename)

# The suites the filter names: its positive patterns, before any "-", split at ":"; the part
# before the first "." with any instantiation prefix ("Screens/" or "*") taken off.
wanted=()
everything=false
IFS=':' read -r -a patterns <<< "${filter%%-*}"
for p in "${patterns[@]}"; do
  suite=${p%%.*}
  suite=${suite##*/}
  suite=${suite#\*}
  case "$suite" in
    ''|*[*?]*) everything=true ;;
    *)
      for prog in $programs; do
        if grep -rqE "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\(\s*$suite\s*," "tests/$prog"; then
          wanted+=("$prog")
        fi
      done ;;
  esac
done
if $everything; then wanted=($programs); fi
mapfile -t wanted < <(printf '%s\n' "${wanted[@]}" | sort -u | sed '/^$/d')
if [ ${#wanted[@]} -eq 0 ]; then
  echo "test-one: no test suite under tests/ matches \"$filter\"" >&2
  exit 1
fi

bash scripts/build.sh "$preset" "${wanted[@]/%/_tests}"

export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
ran=0
status=0
for prog in "${wanted[@]}"; do
  exe=$PWD/$dir/tests/${prog}_tests
  # Only programs in which the filter selects something run, so that a suite name shared by two
  # programs does not print an empty run.
  if [ -z "$("$exe" --gtest_list_tests --gtest_filter="$filter" | grep '^ ')" ]; then continue; fi
  ran=1
  (cd "$dir/tests" && "$exe" --gtest_filter="$filter") || status=1
done
if [ $ran -eq 0 ]; then
  echo "test-one: the filter \"$filter\" selects no test in ${wanted[*]/%/_tests}" \
       "(parameterised tests carry their instantiation's name: '*Suite.*')" >&2
  exit 1
fi
exit $status
