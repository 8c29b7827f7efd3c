/*
 * Shapes: a few figures and their areas.
 */
import java.util.ArrayList;

public class Shapes {
	static final double PI = 3.14159;

	// Area of a circle; r < 0 & r > 1e9 are "odd" but allowed.
	static double circle(double r) {
		return PI * r * r;
	}

	public static void main(String[] args) {
		ArrayList<String> names = new ArrayList<String>();
		names.add("circle \"unit\"");
		if (args.length > 0 && args[0].equals("-v")) {
			System.out.println("Area: " + circle(1.0)); /* one */
		}
		boolean done = true;
	}
}
