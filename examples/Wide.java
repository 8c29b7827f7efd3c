/*
 * Wide: two of its lines are wider than the 74 columns of the summary.
 * Those are the lines that a printout or a narrow window cuts off.
 */
public class Wide {
	static final String GREETING = "Hello from a line that runs past the right margin.";

	public static void main(String[] args) {
		for (int i = 0; i < args.length; i++) {
			System.out.println(GREETING + " Argument " + (i + 1) + " of " + args.length + ": " + args[i]);
		}
	}
}
