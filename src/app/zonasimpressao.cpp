/*
 * Builds a text line field by field; each field except the last is padded with blanks up to the
 * next zone start, and linha does this for a whole list.
 */
#include "app/zonasimpressao.h"

int LinhaZonas::proximaZona(int coluna)
{
    // The first zone start after the next column, so that one blank stays.
    const int minima = coluna + 1;
    // Rounds up to a multiple of the zone width: coluna 9 gives 15, and coluna 15 gives 29.
    const int zonas = (minima - 1 + kLarguraZona - 1) / kLarguraZona;
    return 1 + zonas * kLarguraZona;
}

LinhaZonas& LinhaZonas::campo(const QString& texto)
{
    linha_ += texto;
    const int destino = proximaZona(int(linha_.size()) + 1);
    linha_ += QString(destino - 1 - int(linha_.size()), QLatin1Char(' '));
    return *this;
}

LinhaZonas& LinhaZonas::fim(const QString& texto)
{
    linha_ += texto;
    return *this;
}

QString LinhaZonas::linha(const QStringList& campos)
{
    LinhaZonas l;
    for (int i = 0; i < campos.size(); ++i) {
        if (i + 1 < campos.size())
            l.campo(campos[i]);
        else
            l.fim(campos[i]);
    }
    return l.texto();
}
