/*
 * Builds the master's factory configuration image once and cuts it into write frames. construir
 * fills a zeroed 950-byte array field by field, and fabrica caches the result. quadros slices the
 * cached image into pieces of up to 200 bytes, each behind a six-byte write header for one
 * address.
 */
#include "lys144/imagemmestre.h"

#include "link/frame.h"

namespace ImagemMestre {

namespace {
// The factory display loop: display 1, 2 and 3 codes of steps 1 to 15.
const int kLoop[15][3] = {{37, 38, 39}, {13, 17, 26}, {1, 2, 3},    {4, 5, 6},    {7, 8, 9},
                          {10, 11, 12}, {14, 15, 16}, {18, 19, 20}, {22, 23, 24}, {13, 17, 21},
                          {25, 0, 26},  {31, 32, 33}, {34, 35, 36}, {40, 41, 0},  {42, 43, 0}};

QByteArray construir()
{
    QByteArray m(kTamanho, '\0');
    // Writes the listed values to consecutive bytes starting at a, each value narrowed to one
    // byte.
    auto put = [&m](int a, std::initializer_list<int> v) {
        for (int b : v)
            m[a++] = char(b);
    };
    put(0, {255, 255, 255, 255, 0});
    put(5, {1, 3, 3, 32, 1, 244});          // slaves, digits, time-out 800, polling 500
    put(11, {1, 0, 2, 1, 0, 3});             // ports 1 and 2
    put(17, {255, 255, 255, 0, 0, 0, 0});    // display timer, 18..23
    put(24, {255, 255, 255, 255, 255, 255});  // serial, date, 28..29
    // Entry n starts at 30 + 12 × (n − 1): entry 1 at 30 and entry 31 at 390, so the last entry
    // ends at 401, just before the loop codes at 402.
    for (int n = 1; n <= 31; ++n) {
        const int a = 30 + 12 * (n - 1);
        const int endereco = (n == 1 || n == 19) ? 1 : 2;
        put(a, {0, 1, 0, 1, 2, 88, 0, 5, 0, endereco, 0, 0});
    }
    // Each display's codes sit 16 bytes after the previous display's, so step 1 of display 2 lands
    // at 402 + 16 = 418.
    for (int s = 0; s < 15; ++s)
        for (int d = 0; d < 3; ++d)
            m[402 + 16 * d + s] = char(kLoop[s][d]);
    put(417, {0});
    put(433, {0});
    put(449, {0});
    put(450, {13});
    for (int a = 451; a <= 946; ++a)
        m[a] = ' ';
    put(947, {255, 255, 255});
    return m;
}
} // namespace

const QByteArray& fabrica()
{
    // Built on the first call only; later calls return the same array.
    static const QByteArray m = construir();
    return m;
}

std::vector<QByteArray> quadros(int endereco)
{
    const auto a = byteEndereco(endereco);
    if (!a)
        return {QByteArray()};   // one frame the link refuses: the first step fails
    std::vector<QByteArray> out;
    // Start offsets run 0, 200, 400, 600 and 800, and the last frame carries 950 − 800 = 150
    // bytes.
    for (int inicio = 0; inicio < kTamanho; inicio += 200) {
        const int n = qMin(200, kTamanho - inicio);
        QByteArray q;
        q.append(char(*a));
        q.append(char(CodFuncao::EscreverEeprom));
        // The start offset goes out big-endian. The count follows as two bytes, whose high byte is
        // 0 because n never exceeds 200.
        q.append(char(inicio >> 8));
        q.append(char(inicio & 0xFF));
        q.append(char(0));
        q.append(char(n));
        q.append(fabrica().mid(inicio, n));
        out.push_back(q);
    }
    return out;
}

} // namespace ImagemMestre
