// The settings file QuepZQ.cnf: read, written, read and written again gives
// the same file.
#include "app/programstate.h"
#include "fuzzsupport.h"
#include "mainwindow/settingsfile.h"

namespace {
QByteArray readWrite()
{
    ProgramState st;
    st.gDirInicial = fuzz::scratch();
    lerQuepZQ(st);
    gravarQuepZQ(st);
    return fuzz::readScratch(kArquivoQuepZQ);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    fuzz::writeScratch(kArquivoQuepZQ, fuzz::bytes(data, size));
    const QByteArray first = readWrite();
    const QByteArray second = readWrite();
    FUZZ_CHECK(first == second, first, second);
    return 0;
}
