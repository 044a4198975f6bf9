/*
 * Checks that bytes valid as UTF-8 are decoded as such and that other texts fall back to
 * Windows-1252 as a whole, then that control characters are stripped from decoded text.
 */
#include "base/text_decoding.h"

#include <QTest>

using namespace amb;
using namespace Qt::StringLiterals;

class TestTextDecoding : public QObject
{
    Q_OBJECT
private slots:
    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QByteArray("Fort Wayne\r\n") << u"Fort Wayne\r\n"_s;
        QTest::newRow("UTF-8") << QByteArray("F\xc3\xb6rt Wayn\xc3\xa9") << u"Fört Wayné"_s;
        QTest::newRow("Windows-1252 letters") << QByteArray("F\xf6rt Wayn\xe9") << u"Fört Wayné"_s;
        // 0x80-0x9F are the code page's own signs, not Latin-1 control codes.
        QTest::newRow("Windows-1252 0x80-0x9F")
            << QByteArray("\x80 \x93quoted\x94 \x96 \x9f") << u"€ “quoted” – Ÿ"_s;
        // Windows-1252 gives these five values no sign, so each becomes the code point of its own
        // number.
        QTest::newRow("unused bytes stay control codes")
            << QByteArray("\x81\x8d\x8f\x90\x9d") << u"\u0081\u008d\u008f\u0090\u009d"_s;
        // One stray byte makes the whole text Windows-1252.
        QTest::newRow("UTF-8 with one bad byte") << QByteArray("\xc3\xb6 \xe9") << u"Ã¶ é"_s;
        // 0xC3 opens a two-byte sequence that never ends, so the fallback reads it as U+00C3.
        QTest::newRow("cut UTF-8 sequence") << QByteArray("ab\xc3") << u"abÃ"_s;
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeFeedText(bytes), text);
    }

    void controlCharactersGo()
    {
        // DEL and U+0085 go too; nothing replaces what is removed, while blanks stay.
        QCOMPARE(withoutControlCharacters(u"\t 1234\r\n5678\u007f\u0085 "_s), u" 12345678 "_s);
    }
};

QTEST_GUILESS_MAIN(TestTextDecoding)
#include "tst_text_decoding.moc"
