// The register monitor's settings file CnfMbt_02.dat: the two texts read are
// written and read back the same, and the register numbers they give are
// laid out in the monitor's columns.
#include "core/conv.h"
#include "fuzzsupport.h"
#include "tools/monitor.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QString arquivo = fuzz::writeScratch(QStringLiteral("CnfMbt_02.dat"), fuzz::bytes(data, size));
    const auto ajustes = monitor::lerAjustes(arquivo);
    if (!ajustes)
        return 0;
    QString erro;
    FUZZ_CHECK(monitor::gravarAjustes(arquivo, ajustes->first, ajustes->second, &erro), erro.toUtf8());
    const auto back = monitor::lerAjustes(arquivo);
    FUZZ_CHECK(back && *back == *ajustes, fuzz::readScratch(QStringLiteral("CnfMbt_02.dat")));

    // The boxes take whole numbers: first register 0 to 65535, 1 to 125 registers.
    const double r = conv::val(ajustes->first);
    const double n = conv::val(ajustes->second);
    if (r >= 0 && r <= 65535 && n >= 1 && n <= 125) {
        const auto colunas = monitor::registros(int(r), int(n));
        qsizetype total = 0;
        for (const QStringList& c : colunas)
            total += c.size();
        FUZZ_CHECK(total == qMin(int(n), monitor::kColunas * monitor::kPorColuna));
    }
    return 0;
}
