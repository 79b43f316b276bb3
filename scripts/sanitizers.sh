#!/usr/bin/env bash
# Builds and runs the sanitizer passes of CI: AddressSanitizer with UndefinedBehaviorSanitizer
# over the engine, common, platform and parser tests (build-asan-ubsan/), and ThreadSanitizer
# over the engine tests that copy on several threads and the thread pool's own test
# (build-tsan/). Only the targets those tests need are built. ccache is used when it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

asan_targets=(test_common test_handoff test_closerequest test_filesystem test_engine_inputs test_engine_plan
              test_engine_run test_progressstatus test_runreport test_undo test_files test_recognition
              fuzz_jobfile fuzz_listfile fuzz_operationfile fuzz_languagefile fuzz_languagecodes
              fuzz_updatereply fuzz_feedbackreply fuzz_pathrecognition fuzz_csv)
asan_tests='^(test_common|test_handoff|test_closerequest|test_filesystem|test_engine_inputs|test_engine_plan|test_engine_run|test_engine_run_threads[18]|test_progressstatus|test_runreport|test_undo|test_files|test_recognition|fuzz_replay_.*)$'
tsan_targets=(test_engine_run test_engine_plan test_workerpool)
tsan_tests='^(test_engine_run_threads8|test_engine_plan|test_workerpool)$'

start=$SECONDS
cmake --preset asan-ubsan "${launcher[@]}" >/dev/null
cmake --build --preset asan-ubsan --target "${asan_targets[@]}" -- --quiet
ctest --preset asan-ubsan -R "$asan_tests"
echo "AddressSanitizer pass: $((SECONDS - start)) s"

start=$SECONDS
cmake --preset tsan "${launcher[@]}" >/dev/null
cmake --build --preset tsan --target "${tsan_targets[@]}" -- --quiet
ctest --preset tsan -R "$tsan_tests"
echo "ThreadSanitizer pass: $((SECONDS - start)) s"
