// Serialising and saving a technique store of about 5 MB, the C++ side of bench/run.sh.
//
// usage: tesmir_save_bench --input=STORE.json --save-dir=DIR [--iterations=N] [--repetitions=N]
//                          [benchmark flags...]
//        tesmir_save_bench --input=STORE.json --emit=OUT.json
//
// The input is read and parsed once, outside the timing. --emit writes the saved form once (with
// the program's own save) and stops, for the byte comparison with Python's json.dumps.
//
// Timed, each as wall time per call:
//   serialise/to_json_text      store::to_json_text alone
//   serialise/nlohmann_dump     nlohmann's own dump(-1, ' ', true), for reference only: it writes
//                               "," and ":" without spaces, so its bytes differ from ours
//   save/to_json_text+atomic    store::to_json_text + platform::write_file_atomic (temp file,
//                               fsync, rename, fsync of the folder): the whole save
//   load/parse_json             store::parse_json of the saved form: reading the store back
//   load/nlohmann_parse         nlohmann's own ordered_json::parse of the same text, for reference:
//                               the reader the program used before it took every valid JSON text
#include "platform/files.hpp"
#include "store/json_form.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

store::Json g_store;
std::size_t g_saved_size = 0;
std::string g_saved_text;
platform::fs::path g_save_path;

void serialise_ours(benchmark::State& state) {
    for (auto _ : state) {
        std::string text = store::to_json_text(g_store);
        benchmark::DoNotOptimize(text.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_saved_size));
}

void serialise_nlohmann(benchmark::State& state) {
    for (auto _ : state) {
        std::string text = g_store.dump(-1, ' ', true);
        benchmark::DoNotOptimize(text.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_saved_size));
}

void save_ours(benchmark::State& state) {
    for (auto _ : state) {
        std::string text = store::to_json_text(g_store);
        if (auto error = platform::write_file_atomic(g_save_path, text)) {
            state.SkipWithError(("save failed: " + *error).c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_saved_size));
}

void load_ours(benchmark::State& state) {
    for (auto _ : state) {
        store::ParseResult r = store::parse_json(g_saved_text);
        if (!r.ok) {
            state.SkipWithError(("parse failed: " + r.error).c_str());
            break;
        }
        benchmark::DoNotOptimize(r.value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_saved_size));
}

void load_nlohmann(benchmark::State& state) {
    for (auto _ : state) {
        store::Json value = store::Json::parse(g_saved_text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_saved_size));
}

bool take(std::string_view arg, std::string_view name, std::string& value) {
    if (arg.substr(0, name.size()) != name) return false;
    value = std::string(arg.substr(name.size()));
    return true;
}

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "tesmir_save_bench: %s\n", message.c_str());
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    std::string input, emit, save_dir, iterations = "5", repetitions = "15";
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (!take(a, "--input=", input) && !take(a, "--emit=", emit) && !take(a, "--save-dir=", save_dir) &&
            !take(a, "--iterations=", iterations) && !take(a, "--repetitions=", repetitions)) {
            rest.push_back(argv[i]);
        }
    }
    if (input.empty()) fail("--input=STORE.json is required");

    platform::ReadResult file = platform::read_file(platform::to_path(input));
    if (!file.ok) fail("cannot read " + input + ": " + file.error);
    store::ParseResult parsed = store::parse_json(file.data);
    if (!parsed.ok) fail("cannot parse " + input + ": " + parsed.error);
    g_store = std::move(parsed.value);
    g_saved_text = store::to_json_text(g_store);
    g_saved_size = g_saved_text.size();

    if (!emit.empty()) {
        if (auto error = platform::write_file_atomic(platform::to_path(emit), store::to_json_text(g_store))) {
            fail("cannot write " + emit + ": " + *error);
        }
        return 0;
    }
    if (save_dir.empty()) fail("--save-dir=DIR is required");
    g_save_path = platform::to_path(save_dir) / "store.json";
    // One untimed save first, as the Python side makes one untimed call of each measurement.
    if (auto error = platform::write_file_atomic(g_save_path, store::to_json_text(g_store))) {
        fail("cannot save into " + save_dir + ": " + *error);
    }

    const auto iters = static_cast<benchmark::IterationCount>(std::stoll(iterations));
    const int reps = std::stoi(repetitions);
    for (auto* b : {benchmark::RegisterBenchmark("serialise/to_json_text", serialise_ours),
                    benchmark::RegisterBenchmark("serialise/nlohmann_dump", serialise_nlohmann),
                    benchmark::RegisterBenchmark("save/to_json_text+atomic", save_ours),
                    benchmark::RegisterBenchmark("load/parse_json", load_ours),
                    benchmark::RegisterBenchmark("load/nlohmann_parse", load_nlohmann)}) {
        b->Iterations(iters)->Repetitions(reps)->UseRealTime()->Unit(benchmark::kMillisecond);
    }

    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
