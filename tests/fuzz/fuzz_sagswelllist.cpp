// The instrument list of "Ler Sag Swell 4" (YQCntArqSag.txt): what the reader
// accepts the writer writes, and that file reads back the same.
#include "fuzzsupport.h"
#include "roq300/memory/sagswellfiles.h"

using namespace SagSwellListFile;

namespace {
bool iguais(const Lista& a, const Lista& b)
{
    if (a.titulo != b.titulo || a.revisao != b.revisao || a.itens.size() != b.itens.size())
        return false;
    for (std::size_t i = 0; i < a.itens.size(); ++i)
        if (a.itens[i].endereco != b.itens[i].endereco || a.itens[i].arquivo != b.itens[i].arquivo
            || a.itens[i].tag != b.itens[i].tag)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QString arquivo = fuzz::writeScratch(QString::fromLatin1(kNome), fuzz::bytes(data, size));
    const auto lista = ler(arquivo);
    if (!lista)
        return 0;
    QString erro;
    FUZZ_CHECK(gravar(arquivo, *lista, &erro), erro.toUtf8());
    const auto back = ler(arquivo);
    FUZZ_CHECK(back && iguais(*back, *lista), fuzz::readScratch(QString::fromLatin1(kNome)));
    return 0;
}
