// The requests of the measurement register map: each carries the address as
// its first byte, or is none where no byte holds the address (it never
// reaches another instrument by a narrowing).
#include "testbytes.h"

#include "common/indication/maparegmedicao.h"

#include <functional>
#include <gtest/gtest.h>

using testbytes::bytes;
using testbytes::hex;

TEST(MapaRegMedicao, EachRequestCarriesItsAddressByteOrIsNone)
{
    struct Caso {
        const char* nome;
        std::function<QByteArray(int)> pedido;
        QByteArray em7;   // the request to instrument 7, address byte first
    };
    const Caso casos[] = {
        {"escala", [](int a) { return MapaRegMedicao::kEscala.pedido(a); }, bytes({7, 3, 0, 77, 0, 13})},
        {"saída DO3 ligada", [](int a) { return MapaRegMedicao::pedidoSaida(a, 2, true); },
         bytes({7, 5, 0, 202, 255, 0, 0})},
        {"entradas", [](int a) { return MapaRegMedicao::pedidoEntradas(a); }, bytes({7, 2, 0, 100, 0, 4})},
        {"captura", [](int a) { return MapaRegMedicao::pedidoCaptura(a); },
         bytes({7, 16, 1, 239, 0, 5, 10, 0, 10, 0, 4, 0, 3, 0, 2, 0, 1})},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(hex(c.pedido(7)), hex(c.em7));
        // 0 is the broadcast address: a byte holds it, and the link decides
        // whether the frame may go out.
        QByteArray em0 = c.em7;
        em0[0] = 0;
        EXPECT_EQ(hex(c.pedido(0)), hex(em0));
        for (const int a : {256, 257, -1, 65536 + 7})
            EXPECT_TRUE(c.pedido(a).isEmpty()) << a;
    }
}
