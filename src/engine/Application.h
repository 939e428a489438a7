#pragma once
// Player settings and the application as a whole.
#include <string>

namespace engine {

namespace Application {
// The writable (persistent) folder and the read-only (packaged) folder.
const std::string& persistentDataPath();
const std::string& streamingAssetsPath();
int targetFrameRate();
void set_targetFrameRate(int fps);
// Asks the player to quit at the end of this frame.
void Quit();
bool isQuitRequested();
// "Android", "IPhonePlayer", "LinuxPlayer" or "LinuxEditor".
const std::string& platform();
bool isEditor();
}  // namespace Application

namespace QualitySettings {
int vSyncCount();
void set_vSyncCount(int count);
}  // namespace QualitySettings

namespace Screen {
constexpr int NeverSleep = -1;
int sleepTimeout();
void set_sleepTimeout(int value);
int width();
int height();
float dpi();
void SetResolution(int width, int height);
}  // namespace Screen

}  // namespace engine
