// Writes tests into the store in the given directory one after another and prints
// "committed <order>" after each write has returned, until it is killed.
#include "../support/await.h"

#include "data/library.h"

#include <QCoreApplication>

#include <cstdio>

using namespace rembrix;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString directory = QString::fromLocal8Bit(argv[1]);
    Library library([directory] { return directory; }, "default");
    for (std::int64_t order = 0;; ++order) {
        auto test = std::make_shared<Test>(order, QStringLiteral("テスト %1").arg(order));
        if (!testing::await(library.upsertTest(test)))
            return 1;
        std::printf("committed %lld\n", static_cast<long long>(order));
        std::fflush(stdout);
    }
}
