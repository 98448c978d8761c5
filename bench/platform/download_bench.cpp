// A 10 MiB download from a server on this machine: the cost of the transfer loop, the
// temporary file and the rename.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cstdlib>

#include "platform/download.h"
#include "platform/testing/http_server.h"

static void BM_Download10MiB(benchmark::State& state) {
    for (const char* v : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(v);
    const std::string body(10 * 1024 * 1024, 'p');
    rt::testing::LoopbackHttpServer server([&body](const std::string&) {
        rt::testing::LoopbackHttpServer::Response r;
        r.body = body;
        return r;
    });
    QTemporaryDir dir;
    const std::string target = dir.path().toStdString() + "/big.bin";
    for (auto _ : state) {
        const rt::DownloadResult r = rt::download_file(server.url("/big"), target);
        if (!r.ok) state.SkipWithError(r.error.c_str());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_Download10MiB)->Unit(benchmark::kMillisecond);
