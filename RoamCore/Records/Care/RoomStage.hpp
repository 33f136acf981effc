#pragma once

namespace roam {

// The look of the post-office room, from the draughty first room to the world post, in the order
// the post office grows through them. The room's slots and furnishings depend on it; the post
// office's own progression decides which one the player has reached and hands it in here.
enum class RoomStage { drafty, lamplit, arranged, teaCorner, photoWall, worldPost };

}  // namespace roam
