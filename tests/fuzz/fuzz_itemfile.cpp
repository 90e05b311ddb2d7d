// The comma-separated item reader: what it reads and the writer can write
// reads back to the same items.
#include "app/itemfile.h"
#include "fuzzsupport.h"
#include "platform/cp1252.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QList<Valor> items = itemfile::readAll(cp1252::decode(fuzz::bytes(data, size)));
    // A line holds at least one item: no items have no line to be written as
    // (an empty line reads as one empty item).
    if (items.isEmpty())
        return 0;
    ItemWriter w;
    w.line(items);
    if (!w.ok())
        return 0;
    const QByteArray written = w.bytes();
    const QList<Valor> back = itemfile::readAll(cp1252::decode(written));
    FUZZ_CHECK(back == items, written);
    return 0;
}
