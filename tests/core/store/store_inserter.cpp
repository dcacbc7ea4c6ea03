// Opens the store in the given directory, prints "open", waits for a line on standard
// input, then writes <count> new tests titled "<tag> <n>" one after another and prints
// "committed <tag> <n>" after each write has returned.
#include "../support/await.h"
#include "../support/library_in_folder.h"
#include "../support/print_now.h"

#include <QCoreApplication>

#include <iostream>
#include <string>

using namespace rembrix;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const auto library = testing::libraryInFolder(argv[1]);
    const QString tag = QString::fromLocal8Bit(argv[2]);
    const int count = std::stoi(argv[3]);
    testing::await(library->store());
    testing::printNow("open");
    std::string go;
    std::getline(std::cin, go);
    for (int n = 0; n < count; ++n) {
        const QString title = QStringLiteral("%1 %2").arg(tag).arg(n);
        if (!testing::await(library->upsertTest(std::make_shared<Test>(n, title))))
            return 1;
        testing::printNow("committed " + title);
    }
    return 0;
}
