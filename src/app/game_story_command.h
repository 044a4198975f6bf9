#pragma once
// `ambrevion --game-story LOG [--feed FEED] [--format text|json]
// [--chart flow|shots --output FILE.png|FILE.svg]`: the story of a whole game
// log, its key moments as text lines, the story as one JSON object, or one of
// its pictures as a PNG or SVG file.
#include "court/story_pictures.h"
#include "model/game_story.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QIODevice>
#include <QString>
#include <optional>

class QCoreApplication;

namespace amb {

enum class StoryFormat { Text, Json };
enum class StoryChart { None, Flow, Shots };

// "text" (also when empty) or "json"; none otherwise.
std::optional<StoryFormat> storyFormat(const QString &name);
// "flow" or "shots"; none otherwise.
std::optional<StoryChart> storyChart(const QString &name);

struct GameStoryRequest {
    QString log;  // the full game log, a file path or an http(s) URL
    QString feed; // the live feed naming the teams (lines 1 and 2); may be empty
    StoryFormat format = StoryFormat::Text;
    StoryChart chart = StoryChart::None;
    QString output; // the picture's file (.png or .svg), with a chart
};

// A summary, then one line per key moment: event row, period, clock, score,
// what happened.
QString gameStoryText(const GameStory &story, const TeamNames &teams);
// The keys "first", "second", "leadChanges", "ties", "largestLead", "runs",
// "flow" and "keyMoments"; a team that never led has its largest lead's
// period null.
QByteArray gameStoryJson(const GameStory &story, const TeamNames &teams);

// Result: 0 done; 1 the picture could not be written (message on err); 2 an
// input could not be read or is no game log, or the request is incomplete
// (message on err, nothing on out). An exception ends it with 1.
QCoro::Task<int> runGameStoryCommand(GameStoryRequest request, QIODevice &out, QIODevice &err);

// For main(): as startPlayByPlayCommand. A chart needs a QGuiApplication
// (fonts).
void startGameStoryCommand(QCoreApplication &app, const GameStoryRequest &request, QIODevice &out,
                           QIODevice &err);

} // namespace amb
