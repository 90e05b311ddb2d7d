// The DNP3 tool: a frame typed as text and a reply from the line.
#include "fuzzsupport.h"
#include "platform/cp1252.h"
#include "tools/dnp3.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QByteArray b = fuzz::bytes(data, size);
    const QString texto = cp1252::decode(b);
    (void)dnp3::CRC_DNP3(texto);
    (void)dnp3::bytesEnvio(texto);
    (void)dnp3::linhaValor(b);
    return 0;
}
