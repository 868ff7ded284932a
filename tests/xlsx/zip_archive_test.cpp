/*
 * Checks the archive reader on files written by write_package and on bytes handed over in memory.
 * It covers the lookup of names, the limits on how far data may inflate, and damage, which must
 * end in an XlsxError and not in wrong content.
 */
#include "xlsx/zip_archive.h"

#include <gtest/gtest.h>

#include "package_writer.h"
#include "xlsx/xlsx_error.h"

namespace sorvane::xlsx {
namespace {

TEST(ZipArchiveTest, ReadsPartsWithoutRegardToCaseOrLeadingSlash) {
    auto archive =
        ZipArchive::open_file(testing::write_package("case.zip", {{"xl/Workbook.xml", "<w/>"}}));
    EXPECT_TRUE(archive.contains("/xl/workbook.xml"));
    EXPECT_EQ(archive.read("XL/WORKBOOK.XML"), "<w/>");
    EXPECT_THROW(archive.read("xl/missing.xml"), XlsxError);
}

TEST(ZipArchiveTest, AnInflationBombIsStoppedAtItsLimit) {
    // 4 MiB of zeros, which deflate shrinks to a few kilobytes.
    const std::string zeros(4 << 20, '\0');
    const std::string path =
        testing::write_package("bomb.zip", {{"a.xml", zeros}, {"b.xml", zeros}});
    InflateLimits ratio_limits;
    ratio_limits.ratio_free_bytes = 64 * 1024;
    auto by_ratio = ZipArchive::open_file(path, ratio_limits);
    EXPECT_THROW(by_ratio.read("a.xml"), XlsxError);

    InflateLimits total_limits;
    // The total counts over the whole archive: the first 4 MiB fit into 6, and the second would
    // make 8. The ratio limit is raised beyond what deflate can reach, so it cannot be what stops
    // the read.
    total_limits.total_bytes = 6 << 20;
    total_limits.max_ratio = 100'000;
    auto by_total = ZipArchive::open_file(path, total_limits);
    EXPECT_EQ(by_total.read("a.xml").size(), zeros.size());
    EXPECT_THROW(by_total.read("b.xml"), XlsxError);
}

TEST(ZipArchiveTest, DamagedArchivesFail) {
    std::string bytes = "PK\x05\x06";
    bytes.resize(22, '\0');
    EXPECT_THROW(ZipArchive::open_memory("not a zip"), XlsxError);
    const std::string path =
        testing::write_package("good.zip", {{"a.xml", std::string(5000, 'a')}});
    std::string archive_bytes;
    {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            archive_bytes.append(buffer, got);
        std::fclose(file);
    }
    // Damage the compressed data: the checksum or the inflater must notice.
    std::string damaged = archive_bytes;
    // A local header is 30 bytes and the name 5, so without extra fields the data starts at 35.
    // The flipped bytes may run on into the directory, so opening and reading both stand inside
    // the try.
    for (std::size_t i = 40; i < 60 && i < damaged.size(); ++i)
        damaged[i] = static_cast<char>(~damaged[i]);
    try {
        auto archive = ZipArchive::open_memory(damaged);
        archive.read("a.xml");
        ADD_FAILURE() << "damaged data read back";
    } catch (const XlsxError&) {
    }
    // Half the file lacks the end record at its tail, so opening already fails.
    EXPECT_THROW(ZipArchive::open_memory(
                     std::string_view(archive_bytes).substr(0, archive_bytes.size() / 2)),
                 XlsxError);
}

}  // namespace
}  // namespace sorvane::xlsx
