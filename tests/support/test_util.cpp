#include "support/test_util.h"

namespace amb::test {

QString dataPath(const QString &relative)
{
    return QStringLiteral(AMBREVION_TEST_DATA "/") + relative;
}

QString crlf(std::initializer_list<const char *> lines)
{
    QString out;
    for (const char *l : lines) {
        out += QString::fromLatin1(l);
        out += QStringLiteral("\r\n");
    }
    return out;
}

} // namespace amb::test
