// The modem's result texts.
#include "fuzzsupport.h"
#include "modem/modemrecepcao.h"
#include "platform/serialport.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    // Whatever bytes come from the modem, the result line holds at most 50 characters.
    const ResultadoModem r = LerModemTexto(fuzz::bytes(data, size));
    FUZZ_CHECK(r.linha.size() <= 50);
    return 0;
}
