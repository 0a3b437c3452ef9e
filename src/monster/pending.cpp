// Neutral bodies of the characters' operations that are not written yet.

namespace w9 {

// Queue.

// Executor.

// Motion.

// Animation.

// Orders.

// Weapon.

// Combat.

// Perception.

// Planning.

// Skills.

// Display.

}  // namespace w9
