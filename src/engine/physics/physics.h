// Everything of the 2D physics module in one include: world and queries, bodies, colliders,
// the spring joint.
//   #include "engine/physics/physics.h"   then   engine::RegisterPhysicsTypes();
// Does not do anything itself; see the headers it includes.
#pragma once

#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/spring_joint2d.h"
