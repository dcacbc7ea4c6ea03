// Writes tests into the store in the given directory one after another and prints
// "committed <order>" after each write has returned, until it is killed.
#include "../support/await.h"
#include "../support/library_in_folder.h"
#include "../support/print_now.h"

#include <QCoreApplication>

using namespace rembrix;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const auto library = testing::libraryInFolder(argv[1]);
    for (std::int64_t order = 0;; ++order) {
        auto test = std::make_shared<Test>(order, QStringLiteral("テスト %1").arg(order));
        if (!testing::await(library->upsertTest(test)))
            return 1;
        testing::printNow(QStringLiteral("committed %1").arg(order));
    }
}
