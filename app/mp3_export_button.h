#pragma once

namespace zelmor {

class ARAYUZ;

// But_Diske_MP3 of the player frame: converts the rendered file of the open piece (its
// name, program folder, ".dat") into an MP3 file of that name in the working folder.
void connectMp3ExportButton(ARAYUZ& window);

}  // namespace zelmor
