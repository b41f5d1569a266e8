#include "chart/BulletinLayers.h"

BulletinLayers ReadBulletinLayers(const QList<QPair<QByteArray, QDateTime>>& texts)
{
    BulletinLayers layers;
    Q_UNUSED(texts)
    return layers;
}
