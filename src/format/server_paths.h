#pragma once
// Where a webcast server keeps a game's files, relative to its base URL or
// its folder. The viewer asks for these paths and the built-in server and
// the publisher serve and write them.
#include <QString>
#include <QStringView>

namespace amb {

// The folder of the feeds, the users file and the pictures.
inline constexpr char kWebcastFolder[] = "webcast/";
inline constexpr char kUsersPath[] = "webcast/users.txt";
inline constexpr char kVersionPath[] = "versions/zuzevodure.txt";
inline constexpr char kSupportPagePath[] = "support/vorevadadi91.html";

// What follows the team code in the name of a game's file.
inline constexpr char kLiveFeedSuffix[] = ".txt";
inline constexpr char kGameLogSuffix[] = ".dat";
inline constexpr char kHomePhotoSuffix[] = "_home.bmp";
inline constexpr char kVisitorPhotoSuffix[] = "_visitor.bmp";
// A team's own advertisements and logo, in place of the shared ones.
inline constexpr char kOwnFirstAdSuffix[] = "_ad1.bmp";
inline constexpr char kOwnSecondAdSuffix[] = "_ad2.bmp";
inline constexpr char kOwnLogoSuffix[] = "_logo.bmp";

// The pictures every game shares: two advertisements and the server's logo.
inline constexpr char kFirstAdName[] = "ad1.bmp";
inline constexpr char kSecondAdName[] = "ad2.bmp";
inline constexpr char kLogoName[] = "logo.bmp";

// Whether a team code may name a game's files in URL paths and folders:
// 1 to 64 letters, digits, '-' and '_', nothing that could leave a folder
// or need escaping.
bool isSafeTeamCode(QStringView code);

// "webcast/" + code + suffix: the path of one of a game's files.
QString teamFilePath(const QString &code, const char *suffix);
QString liveFeedPath(const QString &code);
QString gameLogPath(const QString &code);
// "webcast/" + name: a picture every game shares.
QString sharedPicturePath(const char *name);

} // namespace amb
