// ECS task rows from the AMQP broker into the task tables (consumer manager, conversion,
// parsing, table update), beside a plain rabbitmq-c consumer of the same rows in the same
// run. Both runs publish the same burst from a second connection while consuming. Needs a
// broker: QARVEL_TEST_AMQP_HOST / QARVEL_TEST_AMQP_PORT (scripts/broker.sh starts one).

#include "mq/RabbitMQ.h"
#include "mq/RabbitMqMgr.h"
#include "task/TaskMgr.h"

#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "webservice/WsMapRecords.h"

#include "base/Log.h"
#include "base/UuidUtil.h"

#include "BenchLogging.h"

#include <amqp.h>
#include <amqp_framing.h>
#include <amqp_tcp_socket.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// Rows in each burst. Both benchmarks wait for this many, and items processed counts kRows per
// iteration even when fewer arrived; the "rows" counter holds the real number.
constexpr int kRows = 20000;

struct Broker
{
    std::string host;
    int port = 0;
};

// Returns false when either variable is unset or the port parses to zero or less; atoi gives 0 for
// text that is not a number. The benchmark is then skipped.
bool GetBroker(Broker& out)
{
    const char* host = std::getenv("QARVEL_TEST_AMQP_HOST");
    const char* port = std::getenv("QARVEL_TEST_AMQP_PORT");
    if (!host || !port || std::atoi(port) <= 0)
        return false;
    out.host = host;
    out.port = std::atoi(port);
    return true;
}

// Each row's subTaskId is unique, while podCode cycles through 500 values, startX through 40 and
// startY through 30. For example, i = 1234 gives B1234, P234, startX 34 and startY 4.
std::string Row(int i)
{
    return "<rows><row><subTaskId>B" + std::to_string(i) + "</subTaskId><mapCode>BM1</mapCode><podCode>P" +
           std::to_string(i % 500) + "</podCode><taskStatus>2</taskStatus><taskStatusStr>执行中</taskStatusStr>"
           "<startX>" + std::to_string(i % 40) + "</startX><startY>" + std::to_string(i % 30) +
           "</startY><endX>3</endX><endY>4</endY><wbCode>WB1</wbCode><taskTypeStr>搬运</taskTypeStr></row></rows>";
}

// Publishes on its own connection. If connecting or declaring fails it returns without a word, and
// the consumer then ends by its own wait limit.
void PublishBurst(const Broker& broker, const std::string& exchange)
{
    Qarvel::CRabbitMQ publisher(broker.host, static_cast<unsigned>(broker.port), "guest", "guest");
    std::string err;
    if (publisher.Connect(err) != 0 || publisher.exchange_declare(Qarvel::CExchange(exchange, 1, "fanout"), err) != 0)
        return;
    std::vector<Qarvel::CMessage> batch;
    for (int i = 0; i < kRows; ++i) {
        batch.emplace_back(Row(i), 1);
        // Sends in batches of 1000, which makes 20 full batches for 20000 rows. The last call gets
        // whatever is left, which is empty when kRows is a multiple of 1000.
        if (batch.size() == 1000) {
            publisher.publish(batch, "", err);
            batch.clear();
        }
    }
    publisher.publish(batch, "", err);
}

// These rates come from the last iteration. A skipped benchmark leaves its rate at 0, so main
// prints no ratio.
double g_rawRate = 0;
double g_managerRate = 0;

void BM_RawRabbitmqConsumer(benchmark::State& state)
{
    Broker broker;
    if (!GetBroker(broker)) {
        state.SkipWithError("no broker (QARVEL_TEST_AMQP_HOST/PORT)");
        return;
    }
    for (auto _ : state) {
        const std::string exchange = "bench-raw-" + Base::UuidUtil::CreateUuid();
        const std::string queue = Base::UuidUtil::CreateUuid();
        amqp_connection_state_t conn = amqp_new_connection();
        amqp_socket_t* socket = amqp_tcp_socket_new(conn);
        amqp_socket_open(socket, broker.host.c_str(), broker.port);
        amqp_login(conn, "/", 0, 131072, 0, AMQP_SASL_METHOD_PLAIN, "guest", "guest");
        amqp_channel_open(conn, 1);
        amqp_exchange_declare(conn, 1, amqp_cstring_bytes(exchange.c_str()), amqp_cstring_bytes("fanout"), 0, 1, 0, 0,
                              amqp_empty_table);
        amqp_queue_declare(conn, 1, amqp_cstring_bytes(queue.c_str()), 0, 1, 1, 0, amqp_empty_table);
        amqp_queue_bind(conn, 1, amqp_cstring_bytes(queue.c_str()), amqp_cstring_bytes(exchange.c_str()),
                        amqp_cstring_bytes(""), amqp_empty_table);
        // A prefetch count of 1000 lets the broker send at most 1000 unacknowledged messages
        // ahead.
        amqp_basic_qos(conn, 1, 0, 1000, 0);
        // no_ack is 0, so each delivery must be acknowledged below.
        amqp_basic_consume(conn, 1, amqp_cstring_bytes(queue.c_str()), amqp_empty_bytes, 0, 0, 0, amqp_empty_table);

        // Timing starts before the publisher thread, so publishing runs alongside consuming within
        // the measured time.
        const auto start = std::chrono::steady_clock::now();
        std::thread publisher([&] { PublishBurst(broker, exchange); });
        int received = 0;
        std::size_t bytes = 0;
        while (received < kRows) {
            // Frees the memory the connection held for the previous message.
            amqp_maybe_release_buffers(conn);
            amqp_envelope_t envelope;
            // A 10 s gap without a message ends the loop with a short count.
            struct timeval wait = {10, 0};
            if (amqp_consume_message(conn, &envelope, &wait, 0).reply_type != AMQP_RESPONSE_NORMAL)
                break;
            // The copy makes the loop pay for taking the body out; DoNotOptimize on bytes keeps
            // this work in the build.
            std::string body(static_cast<const char*>(envelope.message.body.bytes), envelope.message.body.len);
            bytes += body.size();
            // multiple = 1 acknowledges this delivery and every earlier one on the channel.
            amqp_basic_ack(conn, 1, envelope.delivery_tag, 1);
            amqp_destroy_envelope(&envelope);
            ++received;
        }
        // The time is taken before the join, so it ends at the last message received.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        publisher.join();
        amqp_channel_close(conn, 1, AMQP_REPLY_SUCCESS);
        amqp_connection_close(conn, AMQP_REPLY_SUCCESS);
        amqp_destroy_connection(conn);
        state.SetIterationTime(seconds);
        state.counters["rows"] = received;
        g_rawRate = received / seconds;
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_ConsumerIntoTaskTables(benchmark::State& state)
{
    Broker broker;
    if (!GetBroker(broker)) {
        state.SkipWithError("no broker (QARVEL_TEST_AMQP_HOST/PORT)");
        return;
    }
    // BM1 becomes the current map, matching the mapCode that every Row carries.
    CLoginManage::Instance().SetPlatformType(2);
    WsMapInfo map;
    map.strMapCode = "BM1";
    CMapInfoMgr::Instance().AddMaps({map});
    CMapInfoMgr::Instance().SetCurMapCode("BM1");
    for (auto _ : state) {
        Qarvel::CTaskMgr tasks;
        std::atomic<int> handled{0};
        std::atomic<bool> connected{false};
        // The first callback reports the connection and the second stores each body. The counters
        // are atomics because this thread reads them while the callbacks set them.
        Qarvel::CRabbitmqMgr consumer([&] { connected = true; },
                                      [&](std::string body) {
                                          tasks.ProcEcsTask(std::move(body));
                                          ++handled;
                                      });
        RabbitmqInfoDef account;
        account.strUser = "guest";
        account.strPassword = "guest";
        account.strHost = broker.host;
        account.strPort = std::to_string(broker.port);
        account.strExchange = "bench-mgr-" + Base::UuidUtil::CreateUuid();
        consumer.SetMqInfo(account);
        // Waits without a time limit, so the burst is never published before the consumer reports
        // that it is connected.
        while (!connected)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));

        const auto start = std::chrono::steady_clock::now();
        std::thread publisher([&] { PublishBurst(broker, account.strExchange); });
        // At most 120 s are allowed for the rows to be handled; a short count is then reported.
        const auto limit = start + std::chrono::seconds(120);
        while (handled < kRows && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        publisher.join();
        consumer.StopMq();
        // The "stored" counter holds the size of the table that GetTaskMap fills, shown beside the
        // rows handled.
        Qarvel::CTaskMgr::TaskTable table;
        tasks.GetTaskMap(table, 0);
        state.SetIterationTime(seconds);
        state.counters["rows"] = handled.load();
        state.counters["stored"] = static_cast<double>(table.size());
        g_managerRate = handled / seconds;
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The reported time is the one passed to SetIterationTime, and each benchmark runs one burst.
BENCHMARK(BM_RawRabbitmqConsumer)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConsumerIntoTaskTables)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Sets up the shipped logging first, so the manager path logs as the program does. The run
    // ends with status 2 when the configuration cannot be read or taken.
    Bench::ShippedLogging();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Printed only when both benchmarks ran. For example, 40000 and 25000 rows a second give a
    // ratio of 0.62, which meets the 0.50 aim.
    if (g_rawRate > 0 && g_managerRate > 0)
        std::printf("rows/s: raw rabbitmq-c %.0f, into task tables %.0f, ratio %.2f (aim >= 0.50)\n", g_rawRate,
                    g_managerRate, g_managerRate / g_rawRate);
    benchmark::Shutdown();
    return 0;
}
