/*
 * Checks the tree that sorts the world's entities by position, so that a rectangle query looks at
 * only part of them. A stored entity sits in one node and points back to it through quadtreeNode.
 * The tree does not follow changes of x and y, so code that moves an entity must add it again
 * afterwards. getAllEntsWithin returns candidates, not exact hits, in a buffer that ends with a
 * null and keeps its contents while further queries run. The tests compare this with full walks of
 * the tree, hand-worked nodes and random movement.
 */
#include "world/world_test_support.h"

#include <algorithm>
#include <random>
#include <set>

#include "system/util.h"
#include "world/quadtree.h"

class QuadtreeTest : public WorldTest
{
};

// Counts the node itself and then adds the count of each child. A leaf has four null children,
// which ends the recursion.
static int countNodes(const Quadtree *node)
{
	int n = 1;

	for (int i = 0; i < 4; i++)
	{
		if (node->node[i] != NULL)
		{
			n += countNodes(node->node[i]);
		}
	}

	return n;
}

// The node holding e, found by walking the whole tree.
static const Quadtree *findHolder(const Quadtree *node, const Entity *e, int *copies)
{
	const Quadtree *found = NULL;

	// Goes through the whole capacity and not just numEnts, so an entry left behind past the count
	// is noticed too.
	for (int i = 0; i < node->capacity; i++)
	{
		if (node->ents[i] == e)
		{
			(*copies)++;
			found = node;
		}
	}

	for (int i = 0; i < 4; i++)
	{
		if (node->node[i] != NULL)
		{
			// The search goes on after a match, because copies must count the entity in every node
			// of the tree.
			const Quadtree *f = findHolder(node->node[i], e, copies);

			if (f != NULL)
			{
				found = f;
			}
		}
	}

	return found;
}

// A set ignores order and also hides duplicates, so tests that care about either one collect into
// a vector instead.
static std::set<Entity *> query(int x, int y, int w, int h)
{
	std::set<Entity *> result;

	for (Entity *e : getAllEntsWithin(x, y, w, h))
	{
		result.insert(e);
	}

	return result;
}

TEST_F(QuadtreeTest, HasAFixedShapeOfFiveLevels)
{
	// Each level has four times the nodes of the one above: 1 + 4 + 16 + 64 + 256 = 341.
	EXPECT_EQ(countNodes(&world.quadtree), 341);

	const Quadtree *leaf = &world.quadtree;

	for (int depth = 0; depth < 4; depth++)
	{
		// Child 3 is the lower right quarter. Four steps halve the width from 12800 to 800 and
		// move the corner by 6400, 3200, 1600 and 800, which adds up to 12000.
		leaf = leaf->node[3];
	}

	EXPECT_EQ(leaf->depth, 4);
	EXPECT_EQ(leaf->x, 12000);
	EXPECT_EQ(leaf->y, 12000);
	EXPECT_EQ(leaf->w, 800);
	EXPECT_EQ(leaf->node[0], nullptr);
	EXPECT_EQ(leaf->capacity, 8);
}

// An entity goes down into a quarter only if it stays clear of both middle lines. A right edge of
// 6380 + 20 = 6400 touches the line and keeps it in the root, while 6399 lets it go down to a
// leaf. The map's outer edge is not compared, so an entity that hangs over it still lands in the
// leaf at that edge.
TEST_F(QuadtreeTest, EntitiesGoToTheDeepestNodeThatHoldsThemStrictly)
{
	struct Case
	{
		float x, y;
		int w, h;
		int depth, nodeX, nodeY, nodeW;
	} cases[] = {
		{0, 0, 32, 32, 4, 0, 0, 800},
		{6390, 100, 20, 20, 0, 0, 0, 12800},	  // crosses x = 6400
		{6380, 100, 20, 20, 0, 0, 0, 12800},	  // right edge on the middle line
		{6379, 100, 20, 20, 4, 5600, 0, 800},	  // one short of it
		{6401, 6401, 20, 20, 4, 6400, 6400, 800}, // just past both middles
		{12790, 12790, 30, 30, 4, 12000, 12000, 800},
		{-50, 100, 20, 20, 4, 0, 0, 800}, // left of the map still goes left
		{100, 100, 12800, 20, 0, 0, 0, 12800},
	};

	for (const Case &c : cases)
	{
		Entity *e = addEntity(c.x, c.y, c.w, c.h);
		int copies = 0;
		// The walk does not rely on quadtreeNode, so it can confirm that the entity's own pointer
		// names the node that really holds it.
		const Quadtree *holder = findHolder(&world.quadtree, e, &copies);

		ASSERT_NE(holder, nullptr);
		EXPECT_EQ(copies, 1);
		EXPECT_EQ(holder, e->quadtreeNode);
		EXPECT_EQ(holder->depth, c.depth) << c.x << "," << c.y;
		EXPECT_EQ(holder->x, c.nodeX) << c.x << "," << c.y;
		EXPECT_EQ(holder->y, c.nodeY) << c.x << "," << c.y;
		EXPECT_EQ(holder->w, c.nodeW) << c.x << "," << c.y;
	}
}

TEST_F(QuadtreeTest, NodesAndQueryBuffersGrowInStepsOfEight)
{
	LogCapture log;

	// Even an empty result has a first slot to read, and it holds the closing null.
	EXPECT_EQ(getAllEntsWithin(0, 0, 100, 100)[0], nullptr);

	// All nine lie in the same leaf, and the ninth no longer fits its eight slots.
	for (int i = 0; i < 9; i++)
	{
		addEntity(10, 10, 8, 8);
	}

	EXPECT_EQ(log.count("Resizing QT node: 8 -> 16"), 1);
	EXPECT_EQ(world.entityHead.next->quadtreeNode->capacity, 16);

	Candidates c = getAllEntsWithin(0, 0, 100, 100);

	EXPECT_EQ(c.size(), 9);
	// The closing null comes after the ninth entity, so the buffer needs room for one more than it
	// returns.
	EXPECT_EQ(c[9], nullptr);
	EXPECT_EQ(log.count("Resizing candidates: 8 -> 16"), 1);
	EXPECT_EQ(getCandidatesCapacity(0), 16);
}

TEST_F(QuadtreeTest, RemovalFindsAnEntityThatMovedWhileStored)
{
	// An item reset to its start, a lift pushed back, the hero respawned, a
	// push block reset: each moves while the tree still holds it.
	Entity *e = addEntity(100, 100, 32, 32);
	Entity *neighbour = addEntity(120, 120, 32, 32);
	const Quadtree *leaf = e->quadtreeNode;

	// The new position belongs to another leaf, so a removal that searched by x and y would miss
	// the entry. The stored quadtreeNode still leads to it.
	e->x = 9000;
	e->y = 3000;

	removeFromQuadtree(e, &world.quadtree);

	EXPECT_EQ(e->quadtreeNode, nullptr);
	EXPECT_EQ(query(0, 0, 12800, 12800), std::set<Entity *>({neighbour}));
	EXPECT_EQ(leaf->numEnts, 1);

	// Adding it again where it is now, and again without a removal, keeps a
	// single entry.
	addToQuadtree(e, &world.quadtree);
	e->x = 200;
	e->y = 200;
	// The entity is still stored in the leaf around (9000, 3000). This add has to drop that entry
	// first, or the walk below would count two copies.
	addToQuadtree(e, &world.quadtree);

	int copies = 0;
	// The position (200, 200) lies in the leaf from 0 to 800 where the entity began, so the
	// pointer saved at the start can be compared again.
	EXPECT_EQ(findHolder(&world.quadtree, e, &copies), leaf);
	EXPECT_EQ(copies, 1);

	Candidates all = getAllEntsWithin(0, 0, 12800, 12800);
	EXPECT_EQ(all.size(), 2);

	// Removing what is not stored does nothing.
	removeFromQuadtree(e, &world.quadtree);
	removeFromQuadtree(e, &world.quadtree);
	EXPECT_EQ(query(0, 0, 12800, 12800), std::set<Entity *>({neighbour}));
}

TEST_F(QuadtreeTest, AnEmptiedLeafIsSkippedWhileItsAncestorsStayMarked)
{
	Entity *e = addEntity(10, 10, 8, 8);
	const Quadtree *leaf = e->quadtreeNode;

	ASSERT_EQ(leaf->depth, 4);
	EXPECT_EQ(leaf->addedTo, 1);

	removeFromQuadtree(e, &world.quadtree);

	// A removal clears the mark of the emptied leaf but not those above it. A set addedTo on an
	// upper node therefore means that something may be below, not that something is.
	EXPECT_EQ(leaf->addedTo, 0);
	EXPECT_EQ(world.quadtree.addedTo, 1);
	EXPECT_EQ(world.quadtree.node[0]->addedTo, 1);
	EXPECT_EQ(getAllEntsWithin(0, 0, 100, 100)[0], nullptr);
}

TEST_F(QuadtreeTest, ARemovalKeepsTheOtherEntriesOfTheNode)
{
	Entity *ents[5];

	for (int i = 0; i < 5; i++)
	{
		ents[i] = addEntity(10, 10 + (float)i, 8, 8);
	}

	removeFromQuadtree(ents[1], &world.quadtree);
	removeFromQuadtree(ents[3], &world.quadtree);

	const Quadtree *leaf = ents[0]->quadtreeNode;

	EXPECT_EQ(leaf->numEnts, 3);
	// The entries left must fill the first three slots without a gap, but their order is free, so
	// they are compared as sets.
	EXPECT_EQ(std::set<Entity *>(leaf->ents, leaf->ents + 3), std::set<Entity *>({ents[0], ents[2], ents[4]}));
	EXPECT_EQ(leaf->ents[3], nullptr);
}

TEST_F(QuadtreeTest, NestedQueriesKeepTheOuterCandidates)
{
	// Candidates of the outer query, the push rule or an explosion whose
	// victim explodes, while inner queries run and grow their own buffers.
	std::vector<Entity *> outerExpected;

	for (int i = 0; i < 6; i++)
	{
		addEntity(100 + (float)i * 40, 100, 16, 16);
	}

	for (int i = 0; i < 30; i++)
	{
		addEntity(9000 + (float)i, 9000, 16, 16);
	}

	// This plain query records the expected result. Both results are vectors, so the nested run
	// below must match it in order as well.
	for (Entity *e : getAllEntsWithin(0, 0, 800, 800))
	{
		outerExpected.push_back(e);
	}

	std::vector<Entity *> outerSeen;

	for (Entity *e : getAllEntsWithin(0, 0, 800, 800))
	{
		outerSeen.push_back(e);

		// Thirty entities outgrow a buffer of eight, so the inner queries have to enlarge theirs
		// while the outer loop is still reading its own.
		Candidates inner = getAllEntsWithin(8500, 8500, 1000, 1000);
		EXPECT_EQ(inner.size(), 30);

		for (Entity *f : getAllEntsWithin(8500, 8500, 1000, 1000))
		{
			(void)f;
			// At this point four results are held at once: the outer loop's, inner, the inner
			// loop's and this one. An empty result must not disturb the others either.
			Candidates innermost = getAllEntsWithin(5000, 200, 50, 50);
			EXPECT_EQ(innermost.size(), 0);
		}
	}

	EXPECT_EQ(outerSeen, outerExpected);
}

TEST_F(QuadtreeTest, AQueryReturnsEveryEntityOverlappingItsRectangle)
{
	// The fixed seed gives the same raw numbers on every run, though how the distributions turn
	// them into positions depends on the standard library.
	std::mt19937 rng(20261221);
	// The range goes past both ends of the map, which runs from 0 to 12800.
	std::uniform_int_distribution<int> pos(-200, 12900);
	std::uniform_int_distribution<int> size(1, 900);
	std::uniform_int_distribution<int> small(1, 96);
	std::vector<Entity *> ents;

	for (int i = 0; i < 400; i++)
	{
		// Every tenth entity can be up to 900 wide or high, more than a leaf's 800, so upper nodes
		// get used as well.
		int w = (i % 10 == 0) ? size(rng) : small(rng);
		int h = (i % 10 == 0) ? size(rng) : small(rng);

		ents.push_back(addEntity((float)pos(rng) + 0.5f, (float)pos(rng), w, h));
	}

	for (int round = 0; round < 30; round++)
	{
		// Move some, as a frame does, some of them without the removal first.
		for (int i = 0; i < 50; i++)
		{
			Entity *e = ents[(size_t)(rng() % ents.size())];

			if (rng() % 2)
			{
				removeFromQuadtree(e, &world.quadtree);
			}

			e->x = (float)pos(rng);
			e->y = (float)pos(rng);

			// One moved entity in five is left out of the tree, with a null quadtreeNode, until a
			// later round picks it again.
			if (rng() % 5)
			{
				addToQuadtree(e, &world.quadtree);
			}
			else
			{
				removeFromQuadtree(e, &world.quadtree);
			}
		}

		for (int q = 0; q < 40; q++)
		{
			int x = pos(rng), y = pos(rng), w = size(rng), h = size(rng);
			std::vector<Entity *> result;

			for (Entity *e : getAllEntsWithin(x, y, w, h))
			{
				result.push_back(e);
			}

			std::set<Entity *> found(result.begin(), result.end());

			EXPECT_EQ(found.size(), result.size()) << "an entity came back twice";

			for (Entity *e : ents)
			{
				// The check runs one way for stored entities: each one that overlaps must be
				// found, but extra ones that do not overlap are allowed, since a query returns
				// candidates.
				if (e->quadtreeNode != NULL && collision(x, y, w, h, (int)e->x, (int)e->y, e->w, e->h))
				{
					ASSERT_TRUE(found.count(e)) << "missed an entity at " << e->x << "," << e->y;
				}

				if (e->quadtreeNode == NULL)
				{
					ASSERT_FALSE(found.count(e)) << "returned an entity that is not stored";
				}
			}
		}
	}
}

TEST_F(QuadtreeTest, SteadyPlayAllocatesNothing)
{
	// Hundreds of entities removed, moved, re-added and queried every frame:
	// after the first frames no node or query buffer grows again.
	std::mt19937 rng(7);
	std::vector<Entity *> ents;

	for (int i = 0; i < 600; i++)
	{
		ents.push_back(addEntity((float)(rng() % 3000), (float)(rng() % 3000), 32, 32));
	}

	auto frame = [&](int t) {
		for (Entity *e : ents)
		{
			removeFromQuadtree(e, &world.quadtree);
			// Shifts x by -3 to 3 and wraps it into 0 to 2999. Adding 3000 first keeps the
			// remainder from going negative: 1 - 3 + 3000 gives 2998.
			e->x = (float)((int)(e->x + (float)(t % 7) - 3 + 3000) % 3000);
			addToQuadtree(e, &world.quadtree);

			int n = 0;
			for (Entity *c : getAllEntsWithin((int)e->x - 32, (int)e->y - 32, 96, 96))
			{
				n += c != NULL;
			}
			// The query reaches 32 pixels past the entity on every side, so it has to find at
			// least the entity itself.
			EXPECT_GE(n, 1);
		}
	};

	std::vector<float> startX;

	for (Entity *e : ents)
	{
		startX.push_back(e->x);
	}

	for (int t = 0; t < 20; t++)
	{
		frame(t);
	}

	// The same frames again.
	for (size_t i = 0; i < ents.size(); i++)
	{
		// The shifts of 20 frames add up to -3, so without this reset the second run would start 3
		// pixels further left and could fill the nodes differently.
		ents[i]->x = startX[i];
	}

	// Capture starts only now, so growth during the first run is not counted. The shared word
	// "Resizing" covers the messages for nodes and for query buffers.
	LogCapture log;

	for (int t = 0; t < 20; t++)
	{
		frame(t);
	}

	EXPECT_EQ(log.count("Resizing"), 0);
}

TEST_F(QuadtreeTest, DestroyingTheTreeForgetsWhereEntitiesWere)
{
	Entity *e = addEntity(10, 10, 8, 8);

	destroyQuadtree(&world.quadtree);

	EXPECT_EQ(e->quadtreeNode, nullptr);
	EXPECT_EQ(getAllEntsWithin(0, 0, 100, 100).size(), 0);

	// Freeing the entity afterwards is safe.
	world.entityHead.next = NULL;
	// The list is emptied by hand before the entity is destroyed, so that nothing walking it later
	// meets the destroyed entity.
	world.entityTail = &world.entityHead;
	destroyEntity(e);
}

TEST_F(QuadtreeTest, AMoverSeesOnlyItsNeighbourhoodAsTheWorldFills)
{
	// The candidates of a mover-sized query are a small part of the world:
	// a mover tests its neighbourhood, not every entity.
	std::mt19937 rng(11);
	std::uniform_int_distribution<int> pos(0, 12700);
	double average[2];
	int sizes[2] = {200, 1600};

	for (int round = 0; round < 2; round++)
	{
		long total = 0;

		// The second round keeps the 200 entities of the first and adds 1400 more.
		while (world.entityCounter < sizes[round])
		{
			addEntity((float)pos(rng), (float)pos(rng), 32, 32);
		}

		for (int q = 0; q < 500; q++)
		{
			total += getAllEntsWithin(pos(rng), pos(rng), 48, 64).size();
		}

		average[round] = total / 500.0;
	}

	// Both limits are a small share of the world: 6 of 200 is 3 percent, and 40 of 1600 is 2.5
	// percent.
	EXPECT_LT(average[0], 6);
	EXPECT_LT(average[1], 40);
}
