// The instrument configuration file (.cnf): what the reader accepts the writer
// writes (a refused save is a finding), and that file reads back to the same
// configuration.
#include "app/programstate.h"
#include "fuzzsupport.h"
#include "mainwindow/configfile.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    ProgramState st;
    if (!configDeArquivo(fuzz::bytes(data, size), st))
        return 0;
    QString erro;
    const QByteArray first = configParaArquivo(st, &erro);
    FUZZ_CHECK(!first.isEmpty(), erro.toUtf8());
    ProgramState st2;
    FUZZ_CHECK(configDeArquivo(first, st2), first);
    const QByteArray second = configParaArquivo(st2);
    FUZZ_CHECK(first == second, first, second);
    return 0;
}
