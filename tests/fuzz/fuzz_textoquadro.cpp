// A request typed as text ("1,3,0,80,0,69"): the bytes it spells, written back
// as text, spell the same bytes.
#include "fuzzsupport.h"
#include "link/frame.h"
#include "platform/cp1252.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const auto b = TextoQuadro::parse(cp1252::decode(fuzz::bytes(data, size)));
    if (!b)
        return 0;
    const QString texto = TextoQuadro::fromBytes(*b);
    const auto back = TextoQuadro::parse(texto);
    FUZZ_CHECK(back && *back == *b, texto.toUtf8(), *b);
    return 0;
}
