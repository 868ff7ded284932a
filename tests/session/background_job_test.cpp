#include "session/background_job.h"

#include <QCoreApplication>
#include <QtTest>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace sorvane::session {

namespace {

using namespace std::chrono_literals;

// A work that holds until it is stopped, then gives `name` to `delivered`.
BackgroundJob::Work held_until_stopped(std::vector<int>& delivered, int name) {
    return [&delivered, name](JobTask& task) -> BackgroundJob::Delivery {
        while (task.control.wait_until(std::chrono::steady_clock::now() + 1s)) {
        }
        return [&delivered, name] { delivered.push_back(name); };
    };
}

BackgroundJob::Work at_once(std::vector<int>& delivered, int name) {
    return [&delivered, name](JobTask&) -> BackgroundJob::Delivery {
        return [&delivered, name] { delivered.push_back(name); };
    };
}

}  // namespace

class BackgroundJobTest : public QObject {
    Q_OBJECT

  private slots:
    void onlyTheNewestWorkIsDelivered() {
        QObject receiver;
        BackgroundJob job(&receiver);
        std::vector<int> delivered;
        QVERIFY(job.start(held_until_stopped(delivered, 1)));
        QVERIFY(job.start(at_once(delivered, 2)));  // stops the first
        QVERIFY(job.busy());
        QTRY_VERIFY(!job.busy());
        QTest::qWait(50);  // the first work's late delivery would come in meanwhile
        QCOMPARE(delivered, std::vector<int>{2});
    }

    void aCancelledWorkIsNeverDelivered() {
        QObject receiver;
        BackgroundJob job(&receiver);
        std::vector<int> delivered;
        job.start(at_once(delivered, 1));
        job.cancel();
        QVERIFY(!job.busy());
        QTest::qWait(50);
        QVERIFY(delivered.empty());
    }

    // A stop asks the work to end early; what it then gives still arrives.
    void aStoppedWorkIsStillDelivered() {
        QObject receiver;
        BackgroundJob job(&receiver);
        std::vector<int> delivered;
        job.start(held_until_stopped(delivered, 1));
        job.stop();
        QTRY_VERIFY(!job.busy());
        QCOMPARE(delivered, std::vector<int>{1});
    }

    void progressIsTheNewestWorks() {
        QObject receiver;
        BackgroundJob job(&receiver);
        QCOMPARE(job.progress(), -1.0);
        std::atomic<bool> told{false};
        job.start([&told](JobTask& task) -> BackgroundJob::Delivery {
            task.progress = 0.25;
            told = true;
            while (task.control.wait_until(std::chrono::steady_clock::now() + 1s)) {
            }
            return {};
        });
        QTRY_VERIFY(told.load());
        QCOMPARE(job.progress(), 0.25);
        job.stop();
        QTRY_VERIFY(!job.busy());
        QCOMPARE(job.progress(), -1.0);
    }

    // Going away stops the work under way and waits for it; nothing is delivered to a
    // receiver that is gone.
    void theJobStopsItsWorkWhenItGoes() {
        std::vector<int> delivered;
        {
            auto receiver = std::make_unique<QObject>();
            BackgroundJob job(receiver.get());
            job.start(held_until_stopped(delivered, 1));
        }
        QCoreApplication::processEvents();
        QVERIFY(delivered.empty());
    }
};

}  // namespace sorvane::session

QTEST_GUILESS_MAIN(sorvane::session::BackgroundJobTest)
#include "background_job_test.moc"
